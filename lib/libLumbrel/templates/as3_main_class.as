		import flash.events.*;
		import flash.system.ApplicationDomain;
		import flash.utils.getDefinitionByName;
		import flash.net.SharedObject;
		import torvane.quiz.*;
		import torvane.quiz.player.*;
		import torvane.quiz.session.*;
		import torvane.quiz.serialize.xml.*;
		import torvane.quiz.serialize.xml.attachments.*;
		import torvane.quiz.plugins.*;

		private var m_quizPlayer:QuizPlayer = new QuizPlayer();
		private var m_usedAttempts:uint = 0;
		private var m_plugins:Array = [];

		private function createQuiz(core:Object, quizXml:XML, reportTemplateXml:XML):Object
		{
			// Assets lie beside the movie, wherever it was loaded from.
			var movieUrl:String = loaderInfo.url;
			var assetsFolder:String = movieUrl.substring(0, movieUrl.lastIndexOf("/") + 1);
			var assetsLoaderClass:Class = Class(getDefinitionByName("torvane.quiz.serialize.xml.attachments.InternalAssetsLoader"));
			var assetsLoader:Object = new assetsLoaderClass(ApplicationDomain.currentDomain, {FRAME_RATE});
			assetsLoader.assetsFolder = assetsFolder;
			var quizLoaderClass:Class = Class(getDefinitionByName("torvane.quiz.serialize.xml.QuizLoader"));
			var quizLoader:Object = new quizLoaderClass(core);
			return quizLoader.load(quizXml, String("{QUIZ_ID}"), assetsLoader, reportTemplateXml);
		}

		public function init(quizXml:XML, reportTemplateXml:XML):void
		{
			var coreClass:Class = Class(getDefinitionByName("torvane.quiz.QuizPlayerCore"));
			var core:Object = new coreClass();
			var quiz:Object = createQuiz(core, quizXml, reportTemplateXml);
			var pluginNames:Array = String("{PLUGINS}").split(";");
			for each (var pluginName:String in pluginNames)
			{
				if (pluginName.length == 0)
				{
					continue;
				}
				var factoryClass:Class = Class(getDefinitionByName(pluginName));
				var factory:Object = new factoryClass();
				m_plugins.push(factory.createPlugin());
			}
			createNewPlayerSession(quiz, core);
		}

		private function onRetakeQuizRequest(event:Event):void
		{
			createNewPlayerSession(m_quizPlayer.quiz, m_quizPlayer.core);
		}

		private function onSessionStateChanged(event:Event):void
		{
			if (event.target.quizState == QuizState.COMPLETED)
			{
				++m_usedAttempts;
			}
		}

		private function get sharedObject():SharedObject
		{
			// Attempts are not kept between runs.
			// return SharedObject.getLocal("quiz" + "{QUIZ_ID}");
			return null;
		}

		private function createNewPlayerSession(quiz:Object, core:Object):void
		{
			var previousSession:Object = m_quizPlayer.session;
			var session:Object = core.startSession(quiz);
			session.addEventListener(QuizSessionEvent.STATE_CHANGED, onSessionStateChanged);

			var parameters:Object = loaderInfo.parameters;
			var authorization:Object = session.authorizationModule;
			if (parameters.username != undefined)
			{
				authorization.userName = parameters.username;
			}
			if (parameters.email != undefined)
			{
				authorization.email = parameters.email;
			}
			if (parameters.userid != undefined)
			{
				authorization.userId = parameters.userid;
			}

			var playerFactoryClass:Class = Class(getDefinitionByName("{SKIN}"));
			var playerFactory:Object = new playerFactoryClass();
			var player:Object = playerFactory.createPlayer(m_usedAttempts);
			for each (var plugin:Object in m_plugins)
			{
				session.registerPlugin(plugin);
			}

			if (previousSession != null)
			{
				authorization.userName = previousSession.authorizationModule.userName;
				authorization.email = previousSession.authorizationModule.email;
				authorization.userId = previousSession.authorizationModule.userId;
				quiz.settings.requestAuthorization = false;
			}

			m_quizPlayer.initialize(this, player, session, quiz, core);
			player.addEventListener(QuizPlayerEvent.RETAKE_QUIZ, onRetakeQuizRequest);
		}

		public function get quizPlayer():QuizPlayer
		{
			return m_quizPlayer;
		}
