if (loaderInfo.bytesTotal > 0 && loaderInfo.bytesLoaded >= loaderInfo.bytesTotal)
			{
				return;
			}

			var preloader:Object = new (Class(getDefinitionByName("torvane.quiz.preloader.StandardPreloader")))();
			var layoutPreloader:Function = function (width:Number, height:Number):void
			{
				preloader.x = Math.round((width - preloader.width) / 2);
				preloader.y = Math.round((height - preloader.height) / 2);
			};
			var onStageResize:Function = function (event:Event):void
			{
				layoutPreloader(stage.stageWidth, stage.stageHeight);
			};
			var onLoadProgress:Function = function (event:ProgressEvent):void
			{
				preloader.progress = event.bytesLoaded / event.bytesTotal;
			};
			var onLoadComplete:Function = function (event:Event):void
			{
				loaderInfo.removeEventListener(ProgressEvent.PROGRESS, onLoadProgress);
				loaderInfo.removeEventListener(Event.COMPLETE, onLoadComplete);
				stage.removeEventListener(Event.RESIZE, onStageResize);
				removeChild(DisplayObject(preloader));
				play();
			};

			if ({AUTO_SIZE})
			{
				stage.scaleMode = StageScaleMode.NO_SCALE;
				stage.align = StageAlign.TOP_LEFT;
				stage.addEventListener(Event.RESIZE, onStageResize);
				layoutPreloader(stage.stageWidth, stage.stageHeight);
			}
			else
			{
				layoutPreloader({WIDTH}, {HEIGHT});
			}
			loaderInfo.addEventListener(ProgressEvent.PROGRESS, onLoadProgress);
			loaderInfo.addEventListener(Event.COMPLETE, onLoadComplete);
			addChild(DisplayObject(preloader));
			stop();
